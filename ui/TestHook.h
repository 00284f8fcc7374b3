#pragma once

#include <utility>

// The seam through which tests answer what would otherwise wait for the
// user (a message box, a file dialog, the office's wait window): while a
// responder is set, the code that would show the window hands it to the
// responder instead, or lets it work the window. One hook of each Tag.
template <typename Tag, typename ResponderType>
class TestHook {
public:
    using Responder = ResponderType;

    static void setResponder(Responder r) { slot() = std::move(r); }
    static void clear() { slot() = nullptr; }
    static const Responder& responder() { return slot(); }

private:
    static Responder& slot()
    {
        static Responder r;
        return r;
    }
};
