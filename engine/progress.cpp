// Progress accounting: the count before a pass, the step, and the finish.
#include "progress.h"

#include "app_state.h"
#include "stream_buffers.h"

void CountCharacters() {
    RewindInput();
    int64_t count = 0;
    while (RefillInput()) {
        count += inputReader.end - inputReader.next;
        inputReader.next = inputReader.end;
    }
    appState.charCount = count;
    appState.currentChar = static_cast<signed char>(EOF);
}

void StartProgress() {
    // An empty input has one advance (the read that meets its end): a step of
    // 100 lets that advance show a full bar instead of dividing by zero.
    appState.progressStep =
        appState.charCount == 0 ? 100.0f : static_cast<float>(100.0 / static_cast<double>(appState.charCount));
    appState.progressTotal = 0.0f;
}

void FinishProgress() {
    appState.progressDisplay->SetPercentText("100%");
    appState.progressDisplay->SetBarPosition(100);
}
