// The ProgressDisplay of quillon-cli: "quillon-cli: [#####-----]  50%" on
// standard error, redrawn in place.
#include "terminal_progress.h"

#include <string>

#include "console.h"
#include "progress.h"

namespace {

constexpr int BAR_WIDTH = 40;
constexpr int NO_POSITION = -1;

// The position on the terminal now, or NO_POSITION when nothing is drawn.
int drawnPosition = NO_POSITION;
std::size_t drawnLength = 0;

void DrawBar(int32_t position) {
    // The engine calls at every byte read; the terminal only hears of a change.
    const int shown = position < 0 ? 0 : position > 100 ? 100 : static_cast<int>(position);
    if (shown == drawnPosition) return;
    const int filled = shown * BAR_WIDTH / 100;
    std::string line = "\rquillon-cli: [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(BAR_WIDTH - filled), '-');
    line += "] ";
    if (shown < 100) line += ' ';
    if (shown < 10) line += ' ';
    line += std::to_string(shown) + "%";
    WriteText(ConsoleStream::Error, line);
    drawnPosition = shown;
    drawnLength = line.size() - 1;
}

// The bar already shows the percentage; the pass's closing "100%" arrives
// with position 100 right after it.
void IgnorePercentText(const char* /*text*/) {}

void IgnoreBarPosition(int32_t /*position*/) {}

constexpr ProgressDisplay TERMINAL_PROGRESS = {DrawBar, IgnorePercentText};
constexpr ProgressDisplay QUIET_PROGRESS = {IgnoreBarPosition, IgnorePercentText};

}  // namespace

const ProgressDisplay* ChooseProgressDisplay(bool quiet) {
    return !quiet && StandardErrorIsTerminal() ? &TERMINAL_PROGRESS : &QUIET_PROGRESS;
}

void ClearProgressLine() {
    if (drawnPosition == NO_POSITION) return;
    WriteText(ConsoleStream::Error, "\r" + std::string(drawnLength, ' ') + "\r");
    drawnPosition = NO_POSITION;
}
