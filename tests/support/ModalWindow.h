#pragma once

#include <functional>

class QWidget;

// What happens to a modal window that the steps leave open: it is closed for
// them either way, so that the action returns; whether that fails the test
// is the caller's choice.
enum class LeftOpen { Fails, IsClosed };

// Runs the action, which opens a modal window and returns only once it has
// closed (a dialog's exec(), a button that opens one); the steps run inside
// the window's own event loop, once it is up and active. Fails the test
// when no modal window came up within 10 s.
void whileModal(const std::function<void(QWidget*)>& steps, const std::function<void()>& action,
                LeftOpen leftOpen = LeftOpen::Fails);
