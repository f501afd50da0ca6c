/*
 * Hands the arguments to RunApplication and exits with its result.
 */
#include "frame/Application.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv);
}
