// Replaced at build time with the shell's platform name.
declare const __TESSMARCH_PLATFORM__: string;
