/* A program library beside the library it needs (RUNPATH $ORIGIN), as the
 * saver's runtime holds its program. */
int gd_runpath_value(void);
int gd_runpath_main(void);
int gd_runpath_main(void) { return gd_runpath_value(); }
