#pragma once

// libatspi's headers pull in GLib, whose headers use "signals" as a name: Qt's keyword macros are off here.
#include <atspi/atspi.h>

#include <QString>

#include <memory>
#include <optional>

namespace quillwork {

// What every file that calls libatspi needs: ownership of its objects and memory, and its errors.

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// Collects a GError from a call and frees it: the callers treat every error as "no answer".
class CallError final {
public:
    CallError() = default;
    ~CallError() { g_clear_error(&m_error); }
    CallError(const CallError&) = delete;
    CallError& operator=(const CallError&) = delete;

    GError** out()
    {
        g_clear_error(&m_error);
        return &m_error;
    }
    bool failed() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

// The text between two offsets as the application exposes it; none when the call fails.
inline std::optional<QString> textBetween(AtspiText* text, int start, int end)
{
    CallError error;
    const std::unique_ptr<gchar, GFree> utf8(atspi_text_get_text(text, start, end, error.out()));
    if (error.failed() || !utf8) {
        return std::nullopt;
    }
    return QString::fromUtf8(utf8.get());
}

} // namespace quillwork
