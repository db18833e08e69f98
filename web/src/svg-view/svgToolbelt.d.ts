declare module 'svg-toolbelt/dist/svg-toolbelt.esm.js' {
  export * from 'svg-toolbelt';
}
