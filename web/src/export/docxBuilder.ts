// The Word export's builder; its parts live in ./docx.
export * from './docx';
