-- The elevator ride ("ElevatorScene.txt"): its captions, then the third level.
local cutscene = require("CutsceneCaptions").New({
  "The cage climbs past empty floors.",
  "Above, the lights are brighter.",
}, fGetEntity)

function Init() cutscene.Init() end
function Update() cutscene.Update() end
