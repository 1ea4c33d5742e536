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

// Connects (`connect` true) or disconnects every link between the facade and `form`.
void linkToCore(IMemAPI* memAPI, QObject* form, CoreLinks links, bool connect);
