#pragma once

#include <Qt>

// The application-wide cursor that the rack editing modes show: the wait
// cursor, the open or closed hand, or the standard pointer (no override).
class EditingCursor {
public:
    static void Set(Qt::CursorShape shape);
};
