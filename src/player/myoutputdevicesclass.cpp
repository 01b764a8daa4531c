#include "player/myoutputdevicesclass.h"

#include "platform/audio/audioengine.h"

void MyOutputDevicesClass::FindOutputComponents()
{
    numOutputComponents = 0;
    outputComponentIDs = {0};
    outputComponentNames = {QString()};
    outputComponentUIDs = {QString()};
    for (const AudioDevice& device : AudioEngine::instance().devices()) {
        ++numOutputComponents;
        // The sound server has no numeric device identifiers; the place in the list serves.
        outputComponentIDs.append(numOutputComponents);
        outputComponentNames.append(device.name);
        outputComponentUIDs.append(device.uid);
    }
}
