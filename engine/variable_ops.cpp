// The boot drive and the three user variables.
#include "engine/handlers.h"
#include "engine/script.h"
#include "engine/variables.h"

namespace engine {

void OpBootDrive() { LookUpBootDrive(); }

// Values are stored already substituted, as NextText gives them.
void OpSetUserVar1() { Vars().UserVar1 = NextText(); }
void OpSetUserVar2() { Vars().UserVar2 = NextText(); }
void OpSetUserVar3() { Vars().UserVar3 = NextText(); }

}  // namespace engine
