#include <mayastub/Scene.h>
