/*
 * Drives the loading dialog's run. open starts a run or resumes the current one, each timer tick
 * refreshes the elapsed-seconds text and runs one step of the stage picked by game_.loadStage, and
 * cancel asks the user before giving up. runStep turns a runner's result into a failure, a wait or
 * an advance, and handleWaiting repeats requests to the host until it times out. open, cancel and
 * every running tick end in afterMessage, so an AppState::Quit set anywhere ends the run as Done.
 */
#include "shell/LoadingSequence.h"

#include <algorithm>
#include <cstdio>

#include "platform/Text.h"

namespace kv {

namespace {
constexpr uint32_t kHostTimeoutMs = 10000;
constexpr uint32_t kRequestRepeatMs = 3000;
constexpr uint8_t kMapStage = 2;
} // namespace

LoadingSequence::LoadingSequence(Game& game, Clock& clock, MessageBoxes& boxes,
                                 MissingFileMessage& missing, std::array<LoadStage, 3> stages,
                                 LoadingLinks links)
    : game_(game), clock_(clock), boxes_(boxes), stages_(std::move(stages)),
      links_(std::move(links)), missing_(missing) {}

const LoadStage* LoadingSequence::stage() const {
    // An out-of-range loadStage gives null, so lastStep is -1 and the first tick closes the run as
    // Done (stepIndex_ 0 equals -1 + 1).
    return game_.loadStage < stages_.size() ? &stages_[game_.loadStage] : nullptr;
}

int LoadingSequence::lastStep() const {
    const LoadStage* s = stage();
    return s ? static_cast<int>(s->steps.size()) - 1 : -1;
}

unsigned LoadingSequence::timerMs() const {
    const LoadStage* s = stage();
    return s ? s->timerMs : 1;
}

int LoadingSequence::progress() const {
    const LoadStage* s = stage();
    int total = s && s->progressTotal ? s->progressTotal() : 0;
    if (total <= 0)
        return 0;
    // The multiply is done in 64 bits so large counts cannot overflow; for example 37 of 50 gives
    // 740.
    return std::clamp(static_cast<int>(int64_t{subProgress_} * 1000 / total), 0, 1000);
}

std::string LoadingSequence::text() const {
    return fromField(game_.loadText, sizeof game_.loadText);
}

void LoadingSequence::open() {
    result_ = Result::Running;
    loadAborted_ = false;
    if (!loadStarted_) {
        stepIndex_ = 0;
        subProgress_ = 0;
        loadStartTime_ = clock_.now();
        waitStarted_ = false;
        loadStarted_ = true;
    }
    // The elapsed text shows zero seconds until the next tick, even when a run is resumed.
    elapsed_ = sjis("0秒");
    timerRunning_ = true;
    afterMessage();
}

void LoadingSequence::cancel() {
    if (result_ != Result::Running)
        return;
    timerRunning_ = false;
    loadAborted_ = true;
    if (boxes_.show(sjis("警告"), sjis("ロードを中止して戻りますか？"), MsgButtons::YesNo) ==
        MsgResult::Yes) {
        if (call(links_.isHost) && links_.closeServer)
            links_.closeServer();
        if (links_.backToTitle)
            links_.backToTitle();
        result_ = Result::Cancelled;
    } else {
        // Answering No restores both flags, so the paused run carries on from the same step.
        loadAborted_ = false;
        timerRunning_ = true;
    }
    afterMessage();
}

void LoadingSequence::tick() {
    if (result_ != Result::Running || !timerRunning_)
        return;
    char buf[32];
    // The text shows whole seconds since the run started; for example 12345 ms shows as 12.
    std::snprintf(buf, sizeof buf, "%u", (clock_.now() - loadStartTime_) / 1000);
    elapsed_ = buf + sjis("秒");

    if (!loadAborted_) {
        if (stepIndex_ <= lastStep())
            runStep();
        else if (stepIndex_ == lastStep() + 1) {
            // The index moves past lastStep + 1, so later ticks neither run a step nor close
            // again.
            ++stepIndex_;
            close(Result::Done);
        }
    }
    afterMessage();
}

void LoadingSequence::runStep() {
    // A finished stage is skipped, except the map stage: each game is on the map chosen for it,
    // and the collision and start points must be that map's, not the previous game's.
    if (game_.loadStage != kMapStage && game_.loadDone[game_.loadStage]) {
        // A skipped stage jumps to the closing index, so stageLoaded is not reported for it.
        stepIndex_ = lastStep() + 1;
        return;
    }
    std::string text = fromField(game_.loadText, sizeof game_.loadText);
    int r = runners_[game_.loadStage].call(*stage(), stepIndex_, text, missing_);
    copyToField(game_.loadText, sizeof game_.loadText, text);

    // The run is not closed here; afterMessage sees Quit at the end of the tick and closes it as
    // Done.
    if (r == kLoadFailed) {
        loadAborted_ = true;
        missing_.show(boxes_);
        game_.appState = AppState::Quit;
    } else if (r == kLoadWaiting) {
        handleWaiting();
    } else if (r == kLoadStepDone) {
        ++stepIndex_;
        // A dedicated host loads nothing after step 4 (no voices in stage 1).
        if (stepIndex_ == 5 && call(links_.serverOnly))
            stepIndex_ = lastStep() + 1;
        if (stepIndex_ > lastStep() && links_.stageLoaded)
            links_.stageLoaded(game_.loadStage, clock_.now() - loadStartTime_);
    }
    // Every call that gets this far is counted, including waiting and failed ones.
    if (game_.practiceMode == 1 || game_.syncDone == 1 || call(links_.serverOnly))
        ++subProgress_;
}

void LoadingSequence::handleWaiting() {
    uint32_t now = clock_.now();
    if (!waitStarted_) {
        waitStarted_ = true;
        lastRequestTime_ = now;
    }
    // The timeout counts from the start of the run, not from the first wait.
    if (now - loadStartTime_ >= kHostTimeoutMs) {
        loadAborted_ = true;
        timerRunning_ = false;
        boxes_.show(sjis("警告"), sjis("サーバーから応答がありません。"));
        if (call(links_.isHost) && links_.closeServer)
            links_.closeServer();
        result_ = Result::Cancelled;
        return;
    }
    if (now - lastRequestTime_ >= kRequestRepeatMs) {
        // A game with no local slot asks to join; otherwise it asks for sync. Either request
        // repeats every 3000 ms.
        auto& send = game_.localSlot == kNoSlot ? links_.sendJoinRequest : links_.sendSyncRequest;
        if (send)
            send();
        lastRequestTime_ = now;
    }
}

void LoadingSequence::close(Result r) {
    timerRunning_ = false;
    // Only a finished run clears loadStarted_. cancel sets Cancelled without calling this, so the
    // next open resumes the run.
    if (r == Result::Done)
        loadStarted_ = false;
    result_ = r;
}

void LoadingSequence::afterMessage() {
    // A failure anywhere ends the dialog normally; the caller sees Quit.
    if (result_ == Result::Running && game_.appState == AppState::Quit)
        close(Result::Done);
}

} // namespace kv
