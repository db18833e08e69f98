// Paged.js ships no types; the preview uses only its Previewer, typed where it is used.
declare module 'pagedjs' {
  export const Previewer: unknown;
}
