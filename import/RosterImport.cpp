#include "import/RosterImport.h"

#include "import/ConnectionText.h"
#include "import/ExternalDatabase.h"
#include "import/SheetValueText.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "ui/DocumentsFolder.h"
#include "ui/FileOpenDialog.h"
#include "ui/MessageBox.h"
#include "ui/WorkProgress.h"

namespace {
// Rows stored between two reports of progress.
constexpr qsizetype kRowsAStep = 1024;
}

RosterImport::RosterImport(FileOpenDialog& dialog, ExternalDatabase& database, RosterStore& store,
                           RecordSet& mainSet, std::function<void()> refreshRoster)
    : dialog_(dialog)
    , database_(database)
    , store_(store)
    , mainSet_(mainSet)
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

    std::optional<WorkProgress> progress;
    database_.setReadingProgress([&](double share) { return advance(progress, share * kImportReadingShare); });
    const bool connected = database_.odbcConnect(connectionText(dialog_.fileName()));
    database_.setReadingProgress(nullptr);
    if (!connected) {
        progress.reset();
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
        appended = mainSet_.openTable(kRosterTable) && appendRows(h, inTransaction, progress, cancelled);
        database_.odbcCloseQuery(h);
    }
    database_.odbcDisconnect();

    // A failed query leaves the main set closed, and its save fails.
    const bool stored = appended && mainSet_.saveRow() && (!inTransaction || store_.commitTransaction());
    progress.reset();
    if (cancelled) {
        if (inTransaction)
            store_.rollbackTransaction();
        mainSet_.closeSet();
        return;
    }
    if (stored) {
        mainSet_.closeSet();
        refreshRoster_();
        messageBox(kImportDoneMessage);
        return;
    }
    // Nothing of this sheet stays stored, so the list still shows the store.
    if (inTransaction)
        store_.rollbackTransaction();
    messageBox(kImportFailedMessage);
    mainSet_.closeSet();
}

bool RosterImport::advance(std::optional<WorkProgress>& progress, double share)
{
    if (!progress)
        progress.emplace(nullptr, kImportProgressText, QStringLiteral("窗口_导入进度"));
    return progress->advance(share);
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
