#pragma once
// The connections of a transfer dialog to the core facade, made and undone by signal and slot
// names through the memory API. Names are in Qt's encoded form ("1" slot, "2" signal).

#include <initializer_list>

class IMemAPI;
class QObject;

struct CoreLink {
    enum Direction { CoreSignalToForm, FormSignalToCore };
    Direction direction;
    const char* core;
    const char* form;
};

using CoreLinks = std::initializer_list<CoreLink>;

// The core's reports that the transfer dialogs show: progress in percent, and the error code of a
// receive (0 is none).
inline constexpr CoreLink kBulkProgressLink = {
    CoreLink::CoreSignalToForm, "2bulkProgressChanged(int)", "1setProgress(int)"};
inline constexpr CoreLink kBulkRcvErrorLink = {
    CoreLink::CoreSignalToForm, "2bulkRcvErrorOccurred(int)", "1getBulkRcvError(int)"};
// The dialog's stop reaches the core as the end of its bulk request.
inline constexpr CoreLink kStopBulkRequestLink = {
    CoreLink::FormSignalToCore, "1stopBulkRequest()", "2stopBulkTransfer()"};

// Connects (`connect` true) or disconnects every link between the facade and `form`.
void linkToCore(IMemAPI* memAPI, QObject* form, CoreLinks links, bool connect);
