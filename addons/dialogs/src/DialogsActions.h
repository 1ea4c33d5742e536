#pragma once
// The action ids of the dialogs add-on, as the host, the views and the core invoke them.

enum TDialogsAction {
    kDlgManual = 1,
    kDlgAbout = 2,
    kDlgReceiveVoice = 3,
    kDlgReceiveMulti = 4,
    kDlgSetup = 5,
    kDlgTransmitVoice = 6,
    kDlgTransmitMulti = 7,
    kDlgVoiceList = 8,
    kDlgReceivePresetVoices = 9,
    kDlgArpSelect = 10,
    kDlgToolbar = 11,
    kDlgFileNew = 12,
    kDlgFileOpen = 13,
    kDlgImportVoice = 14,
    kDlgFileSave = 15,
    kDlgClose = 16,
    kDlgPartVoiceList = 17, // + part 0 to 15
    kDlgFileSaveAs = 33,
    kDlgMonitorEditVoice = 34,
    kDlgMonitorVoice = 36,
    kDlgStore = 37,
    kDlgWaveListDrumKey = 38,
    kDlgAuditionPhraseNormal = 39,
    kDlgAuditionPhraseDrum = 40,
    kDlgAuditionPhraseBoard = 41,
    kDlgWaveListElement = 42, // + element - 1, elements 1 to 4
    kDlgArpSelectSF = 46,     // + n - 1, n 1 to 5
    kDlgActionCount = 50,
};
