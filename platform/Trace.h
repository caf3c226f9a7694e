#pragma once
#include <cstdint>
#include <string_view>

namespace kv {

class MessageBoxes;

// A failure of a platform call: "source(line): text [platform error]" on stderr. The text is
// CP932 like every message of the system.
void trace(std::string_view source, int line, std::string_view text,
           std::string_view platformError = {});

// A line of the program's own log on stderr, stamped with the ms since the program started:
// "[   1380 ms] text". The text is UTF-8.
void logLine(uint32_t sinceStartMs, std::string_view text);

// The same, and the text shown to the user in a box captioned "エラー".
void traceAndShow(MessageBoxes& boxes, std::string_view source, int line, std::string_view text,
                  std::string_view platformError = {});

} // namespace kv
