// Replaced at build time with the public server address the build was made for ("" when none).
declare const __DOVREL_PUBLIC_SERVER__: string;
