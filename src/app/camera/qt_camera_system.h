#pragma once

#include "app/camera/camera_system.h"

namespace quorvale {

// The cameras QtMultimedia finds. A device node the user may not open counts as access denied, the
// way the system would refuse a camera the user has not allowed.
class QtCameraSystem : public CameraSystem {
public:
    QList<CameraDescription> cameras() const override;
    std::unique_ptr<FrameSource> open(const CameraDescription &camera) override;
};

} // namespace quorvale
