// The program that holds the test programs' precompiled headers; it is built, never run.
int main() {
    return 0;
}
