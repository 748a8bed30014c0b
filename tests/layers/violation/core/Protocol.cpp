// A file of the lowest layer that includes the top one: the check must refuse it.
#include "Window.h"
