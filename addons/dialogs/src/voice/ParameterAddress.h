#pragma once
// The first address of a named address, as the list dialogs bind their parameter.

#include "interfaces/MemAddress.h"

#include <QString>

#include <optional>

class IMemAPI;

std::optional<MAPI_AddressEntry> firstParameterAddress(IMemAPI* memAPI, const QString& namedAddress);
