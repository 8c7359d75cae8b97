#pragma once

namespace sb {

// Script steps for taking pictures of templates (the spawn menu's item pictures):
//   {"step": "spawn", "template": "templates/props/barrel.json", "name": "Subject"}
//       an instance at the origin, its bodies held still
//   {"step": "frame_camera", "entity": "Subject", "yaw": 35, "pitch": 25, "fill": 0.85}
//       the main camera looks at what the entity draws from that side, filling that much
//       of the view
//   {"step": "destroy", "entity": "Subject"}
void registerPhotoSteps();

}  // namespace sb
