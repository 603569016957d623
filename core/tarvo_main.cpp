#include "platform/types.h"
int main(){return 0;}
