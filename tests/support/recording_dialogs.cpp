/*
 * Swaps in a sink that records dialog requests, and puts the previous one back on destruction.
 */
#include "tests/support/recording_dialogs.h"

RecordingDialogs::RecordingDialogs()
    : FPrevious(SetDialogSink([this](const TDialogRequest& request) { Shown.push_back(request); })) {}

RecordingDialogs::~RecordingDialogs() { SetDialogSink(std::move(FPrevious)); }
