#include "app/BusyRosterWait.h"

#include "roster/RosterConnection.h"
#include "ui/TitleBarRoom.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

bool BusyRosterWait::waitWhileBusy(RosterConnection& connection)
{
    if (!connection.isBusy())
        return true;
    QProgressDialog box(kRosterBusyText, QStringLiteral("取消"), 0, 0);
    box.setWindowTitle(kRosterBusyCaption);
    keepCaptionReadable(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.reset(); // stops the box's own timer: it is shown here

    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&box, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    QTimer retry;
    QObject::connect(&retry, &QTimer::timeout, &loop, [&] {
        connection.tryFirstReadAgain();
        if (!connection.isBusy())
            loop.quit();
    });
    retry.start(kRetryIntervalMs);
    box.show();
    loop.exec();
    retry.stop();
    // Still busy without a cancel: every event loop ended because the
    // program is ending (a termination signal), which says nothing either.
    if (cancelled || connection.isBusy()) {
        connection = RosterConnection();
        return false;
    }
    return true;
}
