/* A saver that needs a library its installer carries (RUNPATH $ORIGIN/T/lib). */
int gd_runpath_value(void);
int main(void) { return gd_runpath_value() == 7 ? 0 : 1; }
