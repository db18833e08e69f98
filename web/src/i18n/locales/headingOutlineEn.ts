// English texts of a board's heading outline settings.
export const headingOutlineEn = {
  title: 'Heading outline',
  hint: 'Show the Markdown headings inside cards as an outline with their own labels and colours.',
  enabled: 'Show heading outline',
  indent: 'Indent by level',
  colors: 'Colour by level',
  showInPlay: 'Show in Play Mode',
  export: 'Headings in exports',
  keep: 'Keep',
  omit: 'Omit',
  level: 'Level {{level}}',
  levelColor: 'Colour of level {{level}}',
  levelLabel: 'Label of level {{level}}',
};
