#pragma once
// The window program's messages from the document layer: each one a box
// without a parent, captioned "Message", with an OK button.
#include "MessageSink.h"

MessageSink& MessageBoxes();
