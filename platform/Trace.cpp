/*
 * Writes diagnostics to stderr: trace prints a CP932 message as UTF-8 with its source location and
 * any platform error, logLine prints a millisecond-stamped line, and traceAndShow traces and then
 * shows the message in a box.
 */
#include "platform/Trace.h"

#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <cstdio>
#include <string>

namespace kv {

void trace(std::string_view source, int line, std::string_view text,
           std::string_view platformError) {
    std::string utf8 = cp932ToUtf8(text);
    // "%.*s" with the size cast to int prints a string_view, which need not end in a null.
    std::fprintf(stderr, "%.*s(%d): %s", static_cast<int>(source.size()), source.data(), line,
                 utf8.c_str());
    if (!platformError.empty())
        std::fprintf(stderr, " [%.*s]", static_cast<int>(platformError.size()),
                     platformError.data());
    std::fputc('\n', stderr);
}

void logLine(uint32_t sinceStartMs, std::string_view text) {
    std::fprintf(stderr, "[%7u ms] %.*s\n", sinceStartMs, static_cast<int>(text.size()),
                 text.data());
}

void traceAndShow(MessageBoxes& boxes, std::string_view source, int line, std::string_view text,
                  std::string_view platformError) {
    trace(source, line, text, platformError);
    // The box gets the text as passed in, not the UTF-8 copy made for stderr.
    boxes.show(sjis("エラー"), text);
}

} // namespace kv
