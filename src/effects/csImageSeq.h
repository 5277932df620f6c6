#pragma once
// An animated texture: a list of pictures shown one after another at 30 a second on a
// mesh's material (as its main texture and its emission map), forwards or backwards, over
// and over. Runs once per physics step.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class MeshRenderer;
}

namespace quellix {

class csImageSeq : public platform::Component {
public:
    platform::Handle<platform::MeshRenderer> mrndSphere;  // the mesh whose material shows the pictures
    std::vector<std::string> seq;                        // texture names, in order
    std::string curent;                                  // the picture shown now
    float f_index = 0.f;
    int index = 0;
    bool invert = false;  // backwards

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void show();
    int shown_ = -1;
};

}  // namespace quellix
