#include "CStartingGridSceneNode.h"
// placeholder until implemented
