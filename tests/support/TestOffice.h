#pragma once

#include <QString>
#include <QTemporaryDir>

struct DutyUnoOfficeApi;

// The office as one test binary reaches it: started when first needed,
// on a private profile of its own (so that runs never share LibreOffice's
// state) and, where given, from another program; the settings are given
// back, and an office this binary started is ended, when this goes.
class TestOffice {
public:
    explicit TestOffice(const QString& program = QString(), int startTimeoutMs = 90000);
    ~TestOffice();
    TestOffice(const TestOffice&) = delete;
    TestOffice& operator=(const TestOffice&) = delete;

    // nullptr when the UNO module cannot be loaded; errorString() says why.
    const DutyUnoOfficeApi* api() const { return office_; }
    static QString errorString();

private:
    QTemporaryDir profile_;
    const DutyUnoOfficeApi* office_ = nullptr;
};
