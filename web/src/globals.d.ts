// Replaced at build time with the shell's platform name.
declare const __TESSMARCH_PLATFORM__: string;
// Replaced at build time with the default API bases of the cloud AI providers.
declare const __TESSMARCH_OPENROUTER_URL__: string;
declare const __TESSMARCH_ANTHROPIC_URL__: string;
