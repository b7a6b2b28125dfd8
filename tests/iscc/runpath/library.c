/* A library that the programs below find only through their RUNPATH. */
int gd_runpath_value(void);
int gd_runpath_value(void) { return 7; }
