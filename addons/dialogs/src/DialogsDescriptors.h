#pragma once
// The action descriptors of the dialogs add-on: every id, also 0, 35 and those above 50, gets a
// record with the add-on's identity and the command flags; the actions of the File, Setup and
// Help menus add their menu items.

struct TActionDescriptor;

// Fills a record that holds the defaults.
void describeDialogsAction(int actionId, TActionDescriptor& descriptor);
