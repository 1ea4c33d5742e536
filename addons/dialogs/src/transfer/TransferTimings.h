#pragma once
// How long the transfer dialogs wait. The device answers a request within the first time-out and
// sends each further message within the second; the pause lets the user see a full bar before
// the multi receive closes. Tests set shorter times.

struct TransferTimings {
    int firstReplyMs = 8000;
    int nextReplyMs = 4000;
    int completionPauseMs = 100;
    // How long a final report from the core's thread waits for the one still on its way to the
    // GUI thread before it is posted anyway.
    int finalReportWaitMs = 2000;
};
