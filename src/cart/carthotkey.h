#pragma once

#include <QString>

// A hot key as the operator types it: a function key's name "F1" to "F15"
// whole, else the first character (never half of a surrogate pair, since the
// key is stored as its bytes); nothing typed is no hot key.
namespace CartHotKey {

QString FromTyped(const QString& typed);

} // namespace CartHotKey
