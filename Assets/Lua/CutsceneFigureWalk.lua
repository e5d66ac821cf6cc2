-- A cutscene figure walking along +x: 10 units at 1.5 a second.
local motion = require("CutsceneMotion").New("x", 1.5, 10.0, fGetEntity)

function Init() motion.Init() end
function Update() motion.Update() end
