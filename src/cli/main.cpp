// The console front end: not wired yet.
int main() { return 2; }
