// A file the format check must refuse: the declaration below has two
// blanks where the style has one.  The default run of the check skips this
// folder.
int  planted = 0;
