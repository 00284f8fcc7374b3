/*
 * Installs a responder that records each wait window and, if so told, clicks its cancel button.
 * The limits and the responder are set through static calls and cleared on destruction, so keep
 * one object alive at a time.
 */
#include "tests/support/ScriptedWaits.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

ScriptedWaits::ScriptedWaits(Answer answer, std::chrono::milliseconds limit)
    : answer_(answer)
{
    OfficeCall::Limits limits;
    limits.start = limit;
    limits.request = limit;
    limits.showWindowAfter = std::chrono::milliseconds(0);
    OfficeCall::setLimitsForTests(limits);
    OfficeWaitHook::setResponder([this](QDialog& window) {
        Shown s;
        if (const auto* label = window.findChild<QLabel*>("标签_等待"))
            s.text = label->text();
        QPushButton* cancel = window.findChild<QPushButton*>("按钮_取消");
        s.button = cancel ? cancel->text() : QString();
        s.modal = window.isVisible() && QApplication::activeModalWidget() == &window;
        s.waitCursor = QApplication::overrideCursor() != nullptr;
        // Recorded before meanwhile runs, so that callback already finds this window in shown.
        shown.append(s);
        if (meanwhile)
            meanwhile();
        if (answer_ == Cancel && cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
}

ScriptedWaits::~ScriptedWaits()
{
    // The responder captures this, so it must be gone before the object is.
    OfficeWaitHook::clear();
    OfficeCall::setLimitsForTests(std::nullopt);
}

QStringList ScriptedWaits::texts() const
{
    QStringList result;
    for (const Shown& s : shown)
        result << s.text;
    return result;
}
