#pragma once

// A document window whose file was there but could not be read whole shows
// only part of it. Such a file is never written back unasked (the quiet save
// of a moved or resized window): only a save the user chose replaces it.
class DocumentFileGuard {
public:
    // The file was there but could not be read whole.
    bool readFailed = false;

    // A moved or resized window writes its file back without asking.
    bool quietSaveDue(bool sizeDirty) const { return sizeDirty && !readFailed; }
};
