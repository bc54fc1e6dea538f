/*
 * A zero-initialised hook table: both palette pointers start null.
 */
#include "editdialogs.h"

EditDialogHooks EditDialogs = {};
