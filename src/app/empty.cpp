// Keeps a target valid while its folder holds no source yet.
