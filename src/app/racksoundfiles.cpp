#include "app/racksoundfiles.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "rack/rackwindow.h"

#include <QFileInfo>

int RackSoundFiles::referencesTo(const QString& canonicalPath) const
{
    int references = 0;
    for (const RackWindow* rack : app_.racks()) {
        if (!rack)
            continue;
        // Every cart the rack has built, also above a short file's cart count:
        // those carts still hold their files.
        for (const CartClass* c : rack->carts())
            if (c && !c->file.isEmpty() && QFileInfo(c->file).canonicalFilePath() == canonicalPath)
                ++references;
    }
    return references;
}

QStringList RackSoundFiles::documentFiles() const
{
    QStringList files;
    for (const RackWindow* rack : app_.racks())
        if (rack && !rack->file.isEmpty())
            files << rack->file;
    return files;
}
