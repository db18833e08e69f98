// English texts of the export files.
export const exportEn = {
  replaceStylesheet: {
    title: 'Replace stylesheet?',
    message: '“{{name}}” already exists beside the page. Replace it?',
    replace: 'Replace',
  },
};
