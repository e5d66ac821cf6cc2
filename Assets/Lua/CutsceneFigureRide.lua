-- A cutscene figure riding up in the elevator: 5 units at 1 a second.
local motion = require("CutsceneMotion").New("y", 1.0, 5.0, fGetEntity)

function Init() motion.Init() end
function Update() motion.Update() end
