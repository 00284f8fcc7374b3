#include "import/RosterImport.h"

#include "import/ConnectionText.h"
#include "import/ExternalDatabase.h"
#include "import/SheetValueText.h"
#include "roster/RecordSet.h"
#include "roster/RosterFileCheck.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "ui/ChoiceDialog.h"
#include "ui/DocumentsFolder.h"
#include "ui/FileOpenDialog.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui/WorkProgress.h"

namespace {
// Rows stored between two reports of progress.
constexpr qsizetype kRowsAStep = 1024;

std::optional<qsizetype> askTextEncoding(const QList<CsvReading>& readings)
{
    ChoiceQuestion question{kTextEncodingCaption, kTextEncodingQuestion, {}, kTextEncodingWindow};
    for (const CsvReading& reading : readings)
        question.options.append({textEncodingLabel(reading.encoding), reading.sample});
    return askChoice(question);
}
} // namespace

QString textEncodingLabel(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case CsvEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case CsvEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case CsvEncoding::Gb18030:
        return QStringLiteral("GB18030（简体中文，含 GBK）");
    case CsvEncoding::Big5:
        break;
    }
    return QStringLiteral("Big5（繁体中文）");
}

RosterImport::RosterImport(FileOpenDialog& dialog, ExternalDatabase& database, RosterStore& store,
                           RecordSet& mainSet, const RosterFileCheck& fileCheck, std::function<void()> refreshRoster)
    : dialog_(dialog)
    , database_(database)
    , store_(store)
    , mainSet_(mainSet)
    , fileCheck_(fileCheck)
    , refreshRoster_(std::move(refreshRoster))
{
}

void RosterImport::onImportClicked()
{
    dialog_.setFileName(QString());
    // Where the save dialogs propose their files.
    dialog_.setInitialFolder(documentsFolder());
    dialog_.setFilter(kImportFilter);
    if (!dialog_.showOpenDialog())
        return;

    // Released before every message; the list's refresh shows its own.
    WaitCursor working;
    working_ = &working;
    std::optional<WorkProgress> progress;
    database_.setReadingProgress([&](double share) { return advance(progress, share * kImportReadingShare); });
    database_.setTextEncodingChooser(&askTextEncoding);
    const bool connected = database_.odbcConnect(connectionText(dialog_.fileName()));
    database_.setReadingProgress(nullptr);
    database_.setTextEncodingChooser(nullptr);
    if (!connected) {
        progress.reset();
        working.release();
        // The user stopped it and knows.
        if (database_.connectFailure() == ExternalDatabase::ConnectFailure::Cancelled)
            return;
        messageBox(database_.connectFailure() == ExternalDatabase::ConnectFailure::UnknownTextEncoding
                       ? kUnknownTextEncodingMessage
                       : kConnectFailedMessage);
        return;
    }
    const ExternalDatabase::Handle h = database_.odbcQuery(kImportQuery);
    bool appended = false;
    bool inTransaction = false;
    bool cancelled = false;
    if (h != 0) {
        database_.odbcMoveFirst(h);
        // A roster that cannot be read (locked for too long, damaged) takes
        // no rows; asking it for its write lock as well would only wait again.
        // Opened to append: a long roster is not read for a few more people.
        appended = mainSet_.openTableToAppend(kRosterTable) && appendRows(h, inTransaction, progress, cancelled);
        database_.odbcCloseQuery(h);
    }
    database_.odbcDisconnect();

    // A failed query leaves the main set closed, and its save fails.
    const bool written = appended && mainSet_.saveRow();
    progress.reset();
    const auto takeBack = [&] {
        if (inTransaction)
            store_.rollbackTransaction();
        mainSet_.closeSet();
        working.release();
    };
    if (cancelled) {
        takeBack();
        return;
    }
    // Rows stored into a file gone from its path would go with it: while
    // they are not final, nothing of them is kept.
    if (written && inTransaction && !fileCheck_.beforeWriting(takeBack))
        return;
    if (!written || (inTransaction && !store_.commitTransaction())) {
        // Nothing of this sheet stays stored, so the list still shows the store.
        takeBack();
        messageBox(kImportFailedMessage);
        return;
    }
    mainSet_.closeSet();
    working.release();
    refreshRoster_();
    // The file may have gone while the rows were made final. A sheet
    // without people wrote nothing.
    if (!inTransaction || fileCheck_.afterWriting())
        messageBox(kImportDoneMessage);
}

bool RosterImport::advance(std::optional<WorkProgress>& progress, double share)
{
    if (!progress)
        progress.emplace(nullptr, kImportProgressText, QStringLiteral("窗口_导入进度"));
    const bool goOn = progress->advance(share);
    if (progress->isShown())
        working_->windowCanBePressed();
    return goOn;
}

bool RosterImport::appendRows(int h, bool& inTransaction, std::optional<WorkProgress>& progress, bool& cancelled)
{
    const qsizetype rows = database_.odbcRowCount(h);
    for (qsizetype row = 0; !database_.odbcAtEnd(h); ++row) {
        if (row % kRowsAStep == kRowsAStep - 1 && rows > 0
            && !advance(progress, kImportReadingShare + (1 - kImportReadingShare) * double(row) / double(rows))) {
            cancelled = true;
            return false;
        }
        const QString name = sheetValueText(database_.odbcReadColumn(h, 1));
        const QString post = sheetValueText(database_.odbcReadColumn(h, 2));
        const QString gender = sheetValueText(database_.odbcReadColumn(h, 3));
        // Begun with the first row, so that a sheet without people needs
        // nothing of the store but its reading.
        if (!inTransaction) {
            if (!store_.beginTransaction())
                return false;
            inTransaction = true;
        }
        // Every step counts here: a row the store refused must not leave the
        // others stored.
        if (!mainSet_.addRow() || !mainSet_.setField(kNameField, name) || !mainSet_.setField(kPostField, post)
            || !mainSet_.setField(kGenderField, gender))
            return false;
        database_.odbcMoveNext(h);
    }
    return true;
}
