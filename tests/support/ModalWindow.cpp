/*
 * Drives a modal window from inside its own event loop: a zero timer, set before the blocking
 * action, polls until the window is visible and then runs the steps.
 */
#include "tests/support/ModalWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QtTest>

void whileModal(const std::function<void(QWidget*)>& steps, const std::function<void()>& action, LeftOpen leftOpen)
{
    bool ran = false;
    bool wasLeftOpen = false;
    // Context of the pending shots: its destruction on return cancels a poll that would otherwise
    // run whenUp through dangling references.
    QObject timerOwner;
    QDeadlineTimer deadline(10000);
    std::function<void()> whenUp = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (!deadline.hasExpired())
                QTimer::singleShot(0, &timerOwner, whenUp);
            return;
        }
        ran = true;
        QApplication::setActiveWindow(modal);
        steps(modal);
        if (modal->isVisible()) {
            wasLeftOpen = true;
            modal->close();
        }
    };
    QTimer::singleShot(0, &timerOwner, whenUp);
    action();
    QVERIFY2(ran, "no modal window came up");
    if (leftOpen == LeftOpen::Fails)
        QVERIFY2(!wasLeftOpen, "the steps did not close the modal window");
}
