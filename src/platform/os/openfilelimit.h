#pragma once

// The open-file limit of the process.
class OpenFileLimit {
public:
    // Raises the soft limit to the hard one, so that many racks of carts and
    // the libraries under them never run out of descriptors. Returns the soft
    // limit now in force (0 when it cannot be read).
    static unsigned long long raiseToHard();
    static unsigned long long current();
};
