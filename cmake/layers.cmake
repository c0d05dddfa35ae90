# The folders of game logic, from the top down. A folder may include itself, the folders after it
# and the platform seam, never one before it: a screen knows the mission, the mission knows the
# vehicle, the vehicle knows only the rules in core. Where a lower folder needs something of a
# higher one, the higher one hands it down (a field set while wiring), so this list never has to
# bend. A new logic folder goes into this list where its includes put it; the build compiles
# every folder named here, and the layering test refuses a folder under src/ that is not.
set(MUDLARK_LOGIC_LAYERS scenes menus settings gameplay ads services promotion driving art core)
# Above the logic: the app (command line, loops, automation) may include everything. Below it: the
# seam (platform/), which includes only itself, and the engine, which implements the seam and may
# include only the seam and itself.
