// The audio part as a base of Application, with its Create and Destroy under names of its own.
#pragma once

#include "common/framework/DirectAudio.h"

// Application combines several parts that each have a Create and a Destroy. So that a class
// derived from Application can override each part's own, this base routes them to
// CreateDirectAudio and DestroyDirectAudio: override those (Create and Destroy are final here), and call
// DirectAudio::Create() or DirectAudio::Destroy() inside an override to run the part's own.
class DirectAudioPart : public DirectAudio {
protected:
    virtual void CreateDirectAudio() { DirectAudio::Create(); }
    virtual void DestroyDirectAudio() { DirectAudio::Destroy(); }

private:
    void Create() final { CreateDirectAudio(); }
    void Destroy() final { DestroyDirectAudio(); }
};
