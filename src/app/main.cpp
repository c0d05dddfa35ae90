// Mudlark: the game binary. Everything happens in app::Run.
#include "app/app.h"

int main(int argc, char** argv) { return ml::app::Run(argc, argv); }
